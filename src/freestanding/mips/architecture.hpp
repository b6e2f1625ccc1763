// MIPS Linux, n64 and o32: the layouts of its kernel structures, which both
// ABIs share in shape (a struct stat, or o32's stat64, with a padded device
// number; a struct sigaction with its flags first and no restorer);
// otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = PaddedDeviceStat;
using KernelSignalAction = FlagsFirstSignalAction;

// Its transparent huge page is the generic one: a page-table page of 8-byte
// entries, as a 64-bit kernel has, which is the only kind with huge pages
// at all; a 32-bit kernel refuses the advice and the line lies on small
// pages.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
