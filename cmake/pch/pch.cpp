// Builds a precompiled header for the targets that reuse it.
int main() { return 0; }
