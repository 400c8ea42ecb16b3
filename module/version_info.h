/* The driver module's version resource values, shared by module.rc (Windows)
   and the exported version record (POSIX). The translation entry is language
   Japanese (0x0411) with the Unicode code page (1200). */
#pragma once

#define TVK3_FILE_VERSION 1, 17, 0, 0
#define TVK3_FILE_VERSION_TEXT "1.17"
#define TVK3_TRANSLATION_LANGUAGE 0x0411
#define TVK3_TRANSLATION_CODEPAGE 1200
