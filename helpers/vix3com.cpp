// Stand-in for the VIX3 display driver: the terminal draws ANSI itself, so
// switching display modes needs nothing done; it succeeds quietly.
int main() { return 0; }
