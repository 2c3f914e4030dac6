@effect 1
// ğŸ