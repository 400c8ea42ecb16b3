// Gives product code linked into a test the identity of a driver module: the
// module instance becomes a test library that carries the module's version
// record and has a copy of the model file beside it, and the resource module
// is loaded. Idempotent.
#pragma once

#include <filesystem>

namespace tvk3_test {

void use_module_identity();

// The folder of the running test, where the build puts every binary.
std::filesystem::path binary_folder();

}  // namespace tvk3_test
