// Returns the fixed value 1, distinct from the 2 that Storage returns.
int Lights() { return 1; }
