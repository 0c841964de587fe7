if exist a (
 if exist b (
  if not exist c (echo x) else (echo y)
 )
)
:label
:: comment
rem done
exit
