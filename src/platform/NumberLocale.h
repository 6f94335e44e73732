#pragma once

// Qt's application object sets the C library's locale from the user's
// environment, so under a decimal-comma locale printf("%f") writes "1,5" and
// strtod stops at ".". Number texts in our files, on the line and in the
// live-value messages must never depend on that: every program calls this
// right after making its application object, so that C number formatting
// and reading use ".". Qt's own QLocale (what the user sees in Qt widgets
// that format by locale) is not affected.
void UseLocaleFreeNumbers();
