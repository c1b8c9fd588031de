Content-Length: 75

{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}Content-Length: 52

{"jsonrpc":"2.0","method":"initialized","params":{}}Content-Length: 380

{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.awl","languageId":"awl","version":1,"text":"ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1 // Licht\nLD E0.3\n= A0.0\nNETWORK 2\nLD E0.1\n= A0.0\nJMP 1\nNETWORK 3\nLBL 1\nEND_ORGANIZATION_BLOCK\nSUBROUTINE_BLOCK SBR_A:SBR0\nBEGIN\nNETWORK 1\nLD  E0.2\nTON T37 5\nEND_SUBROUTINE_BLOCK\n"}}}Content-Length: 140

{"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":3,"character":4}}}Content-Length: 145

{"jsonrpc":"2.0","id":3,"method":"textDocument/completion","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":4,"character":2}}}Content-Length: 145

{"jsonrpc":"2.0","id":4,"method":"textDocument/references","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":4,"character":3}}}Content-Length: 145

{"jsonrpc":"2.0","id":5,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":8,"character":4}}}Content-Length: 113

{"jsonrpc":"2.0","id":6,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"file:///a.awl"}}}Content-Length: 153

{"jsonrpc":"2.0","id":7,"method":"textDocument/formatting","params":{"textDocument":{"uri":"file:///a.awl"},"options":{"tabSize":4,"insertSpaces":true}}}Content-Length: 222

{"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.awl","version":2},"contentChanges":[{"range":{"start":{"line":3,"character":3},"end":{"line":3,"character":7}},"text":"E0.9"}]}}Content-Length: 142

{"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":3,"character":999}}}Content-Length: 62

{"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":9}}Content-Length: 140

{"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":3,"character":1}}}Content-Length: 100

{"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///a.awl"}}}Content-Length: 45

{"jsonrpc":"2.0","id":10,"method":"shutdown"}Content-Length: 33

{"jsonrpc":"2.0","method":"exit"}