// The resource table compiled from the files of res/.
#pragma once

#include <span>

#include "platform/Resources.h"

std::span<const platform::ResourceEntry> EmbeddedResources();
