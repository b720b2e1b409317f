import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// The folders of src/ each folder may import from (docs/architecture.md): imports point down only.
// `workspace` and `team` also read accounts, so that there is a single rights table.
const BELOW_SCREENS = ['documents', 'store', 'catalogue', 'platform', 'ui'];
const MAY_IMPORT = {
  catalogue: [],
  platform: [],
  ui: [],
  store: ['catalogue', 'platform'],
  documents: ['store', 'catalogue', 'platform', 'ui'],
  accounts: BELOW_SCREENS,
  workspace: ['accounts', ...BELOW_SCREENS],
  team: ['accounts', ...BELOW_SCREENS],
  sync: ['team', ...BELOW_SCREENS],
  training: BELOW_SCREENS,
  shell: ['accounts', 'workspace', 'team', 'sync', 'training', ...BELOW_SCREENS],
};
const ROOT_FILES = ['App', 'main'];
const DEEPEST_FOLDER = 6;

/** One block per folder depth, so that a relative import is matched exactly where it leaves src/X. */
function importLayers() {
  return Object.entries(MAY_IMPORT).flatMap(([folder, allowed]) => {
    const forbidden = [...Object.keys(MAY_IMPORT), ...ROOT_FILES].filter(
      (name) => name !== folder && !allowed.includes(name),
    );
    const message = allowed.length
      ? `${folder} may import only ${allowed.join(', ')}: imports point down (docs/architecture.md).`
      : `${folder} imports nothing of ours (docs/architecture.md).`;
    return Array.from({ length: DEEPEST_FOLDER }, (_, depth) => ({
      files: [`src/${folder}/${'*/'.repeat(depth)}*.{ts,tsx}`],
      rules: {
        'no-restricted-imports': [
          'error',
          {
            patterns: [{ regex: `^(\\.\\./){${depth + 1}}(${forbidden.join('|')})(/|$)`, message }],
          },
        ],
      },
    }));
  });
}

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-explicit-any': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  ...importLayers(),
);
