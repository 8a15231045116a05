cd lynx
lynx -source "http://example.org/it's/times.htm" >..\lc\quote.htm
lynx -source "http://example.org/cgi?p=amund&view=all" >..\lc\amund.htm
lynx -source "" >..\lc\emptyurl.htm
lynx -source "http://example.org/100%%%%/x%%" >..\lc\hundred.htm
lynx -source " ---" >..\lc\dash.htm
lynx -source "\\srv\pages\folke\\\\" >..\lc\share.htm
lynx -source "http://example.org/J%%C3%%B6rg/%%C8 x" >..\lc\accent.htm
lynx -source "http://example.org/zora%%20v/times.html" >..\lc\zora.htm
cd ..
tuk3.bat
