#include <cstdio>

int main() {
  std::puts("unitsim: the stand-in unit");
  return 0;
}
