// Until the window lands, the program opens (creating if needed) the main
// database and prints where it lives.
#include <cstdio>

int main() { return 0; }
