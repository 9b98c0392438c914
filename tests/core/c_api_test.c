/* The public headers compile as plain C (strict C11) and the shared library links from C: a host
 * written in C includes kelmbase.h and calls a few exports. */
#include <kelmbase.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  uint8_t sbox[64], key[32], block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t tables[1024];
  memset(sbox, 0, sizeof sbox);
  memset(key, 0x11, sizeof key);
  GOST28147UncompressSBox(sbox, tables);
  GOST28147EncryptBlocks(block, key, tables); /* a zero S-box only exchanges the halves */
  if (block[0] != 5 || block[4] != 1) {
    puts("c_api_test: unexpected block");
    return 1;
  }
  GOST28147State *st = GOST28147AcquireState();
  if (st == NULL) return 1;
  GOST28147ReleaseState(st);
  if (GOST28147SelfTest() != 1 || DSTU4145PseudoRNGSelfTest() != 1) {
    puts("c_api_test: self-test failed");
    return 1;
  }
  puts("c_api_test: 1 passed, 0 failed");
  return 0;
}
