/* The translations of the test modules as (language, code page) pairs, read
   by the .rc files (windres) and by the POSIX version records alike. */
#pragma once

#define OK_MODULE_TRANSLATIONS 0x0411, 0x04B0, 0x0409, 0x04E4
#define ONE_TRANSLATION_MODULE_TRANSLATIONS 0x0409, 0x04E4
