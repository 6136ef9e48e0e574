// The explosion frames every explosion plays.
#include "board/Explosion.h"

std::vector<CGapiSurface> g_explosionFrames(kExplosionFrames);
