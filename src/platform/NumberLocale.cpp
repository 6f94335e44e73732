/*
 * Only the number category changes; the C library's other locale categories stay as they were.
 */
#include "platform/NumberLocale.h"

#include <clocale>

void UseLocaleFreeNumbers() { std::setlocale(LC_NUMERIC, "C"); }
