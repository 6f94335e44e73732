#pragma once

#include <bitset>

// Display kinds 0..19 offered to display windows, X-axis kinds 0..7.
using TSetOfDisp = std::bitset<20>;
using TSetOsiX = std::bitset<8>;
