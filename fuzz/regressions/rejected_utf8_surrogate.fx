@effect 1
// í €
