// Returns the fixed value 2, distinct from the 1 that Lights returns.
int Storage() { return 2; }
