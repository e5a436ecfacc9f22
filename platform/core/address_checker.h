// Whether this build runs under the address checker: GCC says so by __SANITIZE_ADDRESS__, clang
// by __has_feature. Memory the program hands out itself (pools, arenas) poisons what it holds back
// only when OV_ADDRESS_CHECKER is defined.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define OV_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_ADDRESS_CHECKER 1
#endif
#endif
