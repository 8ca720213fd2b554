/*
 * Expands ZELVIK_BUILD_VERSION behind a function, so callers need no recompiling when it changes.
 */
#include "version/buildVersion.h"

#include "zelvik/buildVersionText.h"

const char* zelvik::BuildVersion() { return ZELVIK_BUILD_VERSION; }
