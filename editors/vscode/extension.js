// Starts `zoksim-cli lsp` for .awl files; the language server does all the work.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('zoksim').get('cliPath') || 'zoksim-cli';
  // Started directly, never through a shell: the configured path is a program, not a command line.
  const server = { command, args: ['lsp'] };
  client = new LanguageClient(
    'zoksim-awl',
    'ZOK-Simulator AWL',
    { run: server, debug: server },
    { documentSelector: [{ language: 'awl' }] }
  );
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
