// Node ends a process whose event loop has nothing left to do with exit code
// 0, even while the program is suspended mid-test; only the program's own
// exit sets the real code, so anything else counts as a failure.
process.exitCode = 1;
