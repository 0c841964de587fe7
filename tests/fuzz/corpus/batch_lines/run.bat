@echo off
title Build
cd /d "/nonexistent/prog"
set JAVA=java
if exist "out/gmapsupp.img" del /q "out/gmapsupp.img"
if not exist out (
  echo no output folder
) else (
  echo %JAVA% >> log.txt
)
%JAVA% -Xmx1024m -ea -jar "mkgmap.jar" --gmapsupp -c "t.args" 2>dos.txt
PAUSE
