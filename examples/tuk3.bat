@echo off
rem Runs at the end of tuk2.bat, in the working directory, once every page is fetched: ranks the
rem players and, only when the run completed, publishes the site (after rankgen --check, whose
rem lines it keeps in check.txt and prints). Copy it beside tuk2.bat and set
rem PUBLISH, here or in the job's environment.
rem   PUBLISH  the folder the web server serves the site from; empty: the site stays in html\
rem   RANKGEN  the rankgen program; empty: rankgen from the PATH
if "%RANKGEN%"=="" set RANKGEN=rankgen

rem The run prints what stops it and the pages it cannot read; what it takes as it stands but a
rem person would doubt only the check names. Its lines are kept in check.txt, and all but the
rem changes (which the feed carries) are printed, so that the job's log holds them every night.
"%RANKGEN%" --check >check.txt 2>&1
findstr /v /b /c:"CHANGE " check.txt

"%RANKGEN%"
rem rankgen has printed why it stopped; the published site stays as it was.
if errorlevel 1 exit /b %errorlevel%
if "%PUBLISH%"=="" exit /b 0

if not exist "%PUBLISH%\" mkdir "%PUBLISH%" || exit /b 1
xcopy /y /q html\*.htm "%PUBLISH%\" >nul || exit /b 1
xcopy /y /q html\*.xml "%PUBLISH%\" >nul || exit /b 1
xcopy /y /q html\standings.json "%PUBLISH%\" >nul || exit /b 1
xcopy /y /q html\times.csv "%PUBLISH%\" >nul || exit /b 1
if exist html\player\ xcopy /y /q /i html\player\*.htm "%PUBLISH%\player\" >nul || exit /b 1
if exist html\static\ xcopy /y /q /i html\static\* "%PUBLISH%\static\" >nul || exit /b 1
exit /b 0
