/* Export and linkage macros shared by every public KelmBase header. */
#ifndef KELMBASE_EXPORT_H
#define KELMBASE_EXPORT_H

#if defined(_WIN32)
#  if defined(KELM_BUILDING_LIBRARY)
#    define KELM_EXPORT __declspec(dllexport)
#  else
#    define KELM_EXPORT
#  endif
#else
#  define KELM_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  define KELM_EXTERN_C_BEGIN extern "C" {
#  define KELM_EXTERN_C_END }
#  define KELM_NOEXCEPT noexcept
#else
#  define KELM_EXTERN_C_BEGIN
#  define KELM_EXTERN_C_END
#  define KELM_NOEXCEPT
#endif

#endif /* KELMBASE_EXPORT_H */
