// Tokenizes every example program with the grammar as VS Code would, and fails when a token
// class never appears or when any text outside blanks is left without a scope of its own.
const fs = require('fs');
const path = require('path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const root = path.resolve(__dirname, '..', '..', '..');
const grammarPath = path.join(__dirname, '..', 'syntaxes', 'awl.tmLanguage.json');
const examples = process.argv.slice(2).length
  ? process.argv.slice(2)
  : fs.readdirSync(path.join(root, 'examples'))
      .filter((f) => f.endsWith('.awl'))
      .map((f) => path.join(root, 'examples', f));

const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;

const classes = {
  comment: 'comment.line.double-slash.awl',
  title: 'string.unquoted.title.awl',
  block: 'keyword.control.block.awl',
  network: 'keyword.control.network.awl',
  mnemonic: 'keyword.operator.mnemonic.awl',
  operand: 'variable.other.operand.awl',
  constant: 'constant.numeric.awl',
};

async function main() {
  await oniguruma.loadWASM(wasm);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.awl'
        ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
  });
  const grammar = await registry.loadGrammar('source.awl');
  const seen = new Set();
  const faults = [];
  if (examples.length === 0) faults.push('no example programs found');
  for (const file of examples) {
    const lines = fs.readFileSync(file, 'utf8').split(/\r?\n/);
    let stack = vsctm.INITIAL;
    lines.forEach((line, n) => {
      const result = grammar.tokenizeLine(line, stack);
      for (const token of result.tokens) {
        const text = line.substring(token.startIndex, token.endIndex);
        for (const scope of token.scopes) seen.add(scope);
        if (text.trim() !== '' && token.scopes.length < 2)
          faults.push(`${path.basename(file)}:${n + 1}: "${text.trim()}" has no scope`);
      }
      stack = result.ruleStack;
    });
  }
  for (const [name, scope] of Object.entries(classes))
    if (!seen.has(scope)) faults.push(`no ${name} (${scope}) in any example`);
  if (faults.length) {
    console.error(faults.join('\n'));
    process.exit(1);
  }
  console.log(`grammar: ${examples.length} examples, every token scoped`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
