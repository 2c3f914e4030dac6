@effect 1
// ô€€
