#pragma once
// The covers and the shake the tiling stages share are declared with the blocks.
#include "nesting/PlateTilingBlocks.h"
