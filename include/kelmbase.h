/* KelmBase: the whole public interface. Each family also has its own header in kelmbase/. */
#ifndef KELMBASE_H
#define KELMBASE_H

#include "kelmbase/core.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_checks.h"
#include "kelmbase/dstu4145_couple.h"
#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/dstu7564.h"
#include "kelmbase/dstu7624.h"
#include "kelmbase/dstu8845.h"
#include "kelmbase/ecdh.h"
#include "kelmbase/gost28147.h"
#include "kelmbase/gost28147_keywrap.h"
#include "kelmbase/gost34311.h"
#include "kelmbase/pbkdf_gost.h"
#include "kelmbase/pkcs_dstu7564.h"

#endif /* KELMBASE_H */
