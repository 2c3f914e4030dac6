@effect 1
@ 	
