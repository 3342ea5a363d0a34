// The tests name the data tools' writers as their own.
#pragma once

#include "datatools/ParticleSystemFiles.h"

namespace TestSupport {
using namespace DataTools;
}  // namespace TestSupport
