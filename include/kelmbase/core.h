/* KelmBase library lifetime. */
#ifndef KELMBASE_CORE_H
#define KELMBASE_CORE_H

#include "kelmbase/export.h"

KELM_EXTERN_C_BEGIN

/* KelmFinalize frees the process-wide DSTU 4145 standard-curve tables and deletes the library's
 * lock. The host calls it once, after releasing every state, when no other thread is inside the
 * library, and calls nothing of the library afterwards. A second call does nothing. */
KELM_EXPORT void KelmFinalize(void) KELM_NOEXCEPT;

KELM_EXTERN_C_END

#endif /* KELMBASE_CORE_H */
