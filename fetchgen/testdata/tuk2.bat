cd lynx
lynx -source -connect_timeout=30 -read_timeout=60 "http://example.org/it's/times.htm" >..\lc\quote.htm
lynx -source -connect_timeout=30 -read_timeout=60 "http://example.org/cgi?p=amund&view=all" >..\lc\amund.htm
lynx -source -connect_timeout=30 -read_timeout=60 "" >..\lc\emptyurl.htm
lynx -source -connect_timeout=30 -read_timeout=60 "http://example.org/100%%%%/x%%" >..\lc\hundred.htm
lynx -source -connect_timeout=30 -read_timeout=60 " ---" >..\lc\dash.htm
lynx -source -connect_timeout=30 -read_timeout=60 "\\srv\pages\folke\\\\" >..\lc\share.htm
lynx -source -connect_timeout=30 -read_timeout=60 "http://example.org/J%%C3%%B6rg/%%C8 x" >..\lc\accent.htm
lynx -source -connect_timeout=30 -read_timeout=60 "http://example.org/zora%%20v/times.html" >..\lc\zora.htm
cd ..
tuk3.bat
