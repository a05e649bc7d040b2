// The program that each static library is linked into whole, with only the libraries it declares (see
// CMakeLists.txt): linking it is the check.
int main() { return 0; }
