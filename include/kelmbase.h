/* KelmBase: the whole public interface. Each family also has its own header in kelmbase/. */
#ifndef KELMBASE_H
#define KELMBASE_H

#include "kelmbase/core.h"
#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/gost28147.h"

#endif /* KELMBASE_H */
