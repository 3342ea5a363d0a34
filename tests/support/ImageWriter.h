// The tests name the data tools' writers as their own.
#pragma once

#include "datatools/ImageWriter.h"

namespace TestSupport {
using namespace DataTools;
// The picture tests' name for the layout of a hand-made DDS file.
using DdsLayout = DataTools::DdsFileLayout;
}  // namespace TestSupport
