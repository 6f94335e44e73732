[Big]
1=1e200 -2.5e150 0.5 30 extra
