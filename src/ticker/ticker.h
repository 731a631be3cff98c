// The ticker subsystem.
