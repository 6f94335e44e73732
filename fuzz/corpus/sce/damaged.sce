[Scenario Info]
SceInfo=
[Bad]
1=1 2
[Big]
1=1e200 -5 0.0005 3
[bad=name]
1=1 1 1 1
[Big]
1=1 1 1 1
