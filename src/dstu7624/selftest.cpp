#include "kelmbase/dstu7624.h"
extern "C" int32_t DSTU7624SelfTest(void) noexcept { return 0; }
