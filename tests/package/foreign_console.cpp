// A console program built the way the release must not be: with debug
// information, not stripped, and linked against MinGW's runtime DLLs. The
// package checks must refuse a package that holds it.
#include <iostream>

int main() {
  std::cout << "not for release\n";
  return 0;
}
