// Pixel loops marked WIN16_VECTOR_CLONES are built twice on x86-64, for
// AVX2 and for the baseline, and the loader picks the one the machine
// runs (an ifunc); elsewhere they are built once.  Their generic vectors
// of 32 bytes then fill one register instead of two.
#ifndef WIN16_PIXELS_VECTOR_CLONES_H_
#define WIN16_PIXELS_VECTOR_CLONES_H_

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define WIN16_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WIN16_VECTOR_CLONES
#endif

#endif  // WIN16_PIXELS_VECTOR_CLONES_H_
