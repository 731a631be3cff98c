// The headlines subsystem.
