#!/bin/sh
# Written by fetchgen: fetches the players' pages into lc/, up to 8 at a time, then runs tuk3.sh.
(
lynx -source -connect_timeout=30 -read_timeout=60 'http://example.org/it'\''s/times.htm' >lc/quote.htm || : >lc/quote.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 'http://example.org/cgi?p=amund&view=all' >lc/amund.htm || : >lc/amund.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 '' >lc/emptyurl.htm || : >lc/emptyurl.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 'http://example.org/100%%/x%' >lc/hundred.htm || : >lc/hundred.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 ' ---' >lc/dash.htm || : >lc/dash.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 '\\srv\pages\folke\\' >lc/share.htm || : >lc/share.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 'http://example.org/JÃ¶rg/È x' >lc/accent.htm || : >lc/accent.htm
) &
(
lynx -source -connect_timeout=30 -read_timeout=60 'http://example.org/zora%20v/times.html' >lc/zora.htm || : >lc/zora.htm
) &
wait
./tuk3.sh
