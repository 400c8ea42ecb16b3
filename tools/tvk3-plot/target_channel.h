// The output channel that tvk3-plot hands the driver: it buffers the job and
// writes it to the output target. The target stays open from the first
// picture to the end of the run, so that several pictures make one job on a
// pipe or a device as in a file; what failed once stays failed, so that no
// error of an early picture is lost by a later one.
#pragma once

#include <cstdint>
#include <vector>

#include "host/plotter_io.h"
#include "output_target.h"

namespace tvk3_plot {

class target_channel : public HT_Plotter_IO {
 public:
  static constexpr std::size_t buffer_size = 1 << 16;
  // REQUIRES: target outlives the channel.
  explicit target_channel(output_target& target);
  ~target_channel() override;

  void open(const HT_Document_Info& document) override;
  bool is_open() const override { return m_open; }
  std::size_t write(const void* bytes, std::size_t length) override;
  // The end of a picture: what is buffered goes to the target.
  void close() override;

  // Bytes the driver handed over (buffered or delivered).
  std::uint64_t bytes_written() const { return m_total; }

 private:
  bool flush();
  output_target& m_target;
  std::vector<unsigned char> m_buffer;
  std::uint64_t m_total = 0;
  bool m_open = false;
};

}  // namespace tvk3_plot
