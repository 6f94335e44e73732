[Scenario Info]
SceInfo=Two pages

[Warm up]
1	=	1.000	2.500	0.000	500
2	=	3.000	2.500	0.250	1000	note

[Sweep]
1 = 0 0 0 0 ; comment
2=10.5 11 12 70000
