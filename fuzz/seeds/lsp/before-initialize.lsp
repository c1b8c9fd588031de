Content-Length: 140

{"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.awl"},"position":{"line":3,"character":4}}}Content-Length: 75

{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}Content-Length: 4

{ooContent-Length: 24

{"jsonrpc":"2.0","id":3}