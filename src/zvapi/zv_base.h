/* Basic types, export and helper macros shared by every module of zvapin. */
#ifndef ZV_BASE_H
#define ZV_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZV_BEGIN_DECLS extern "C" {
#define ZV_END_DECLS }
#else
#define ZV_BEGIN_DECLS
#define ZV_END_DECLS
#endif

#define ZVAPI_EXPORT __attribute__((visibility("default")))

typedef uint8_t zv_u8_t;
typedef uint16_t zv_u16_t;
typedef uint32_t zv_u32_t;
typedef uint64_t zv_u64_t;
typedef int16_t zv_s16_t;
typedef int32_t zv_s32_t;
typedef int64_t zv_s64_t;

typedef enum zv_bool { ZV_FALSE = 0, ZV_TRUE = 1 } zv_bool_t;

typedef void* zv_ptr_t;
typedef const void* zv_const_ptr_t;
typedef char zv_ch_t;
typedef char* zv_str_t;
typedef const char* zv_const_str_t;

/* Every construction parameter and every pointer-sized argument travels as a
 * zv_ptr_t through variadic lists: ZV_P makes the widening explicit so that no
 * int is ever read where a pointer is expected (64-bit safety). ZV_PV reads a
 * slot back as an integer of the wanted width. */
#define ZV_P(x) ((zv_ptr_t)(uintptr_t)(x))
#define ZV_PV(type, p) ((type)(uintptr_t)(p))

#define ZV_ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

#endif
