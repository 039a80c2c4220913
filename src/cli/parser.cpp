// The command-line parser facility.
