import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import importX from 'eslint-plugin-import-x';
import globals from 'globals';

// Folder boundaries of the portal:
// - core/ never imports a feature or app/;
// - a feature reaches another feature only through that feature's index.ts;
// - pages (<feature>/pages/*) are imported by app/ alone (as lazy chunks);
// - no import cycles anywhere.
const features = ['signin', 'profile', 'catalogues', 'admin', 'ipo', 'accounts', 'bids', 'forms', 'allotment'];

const boundaryZones = [
  {
    target: './core',
    from: ['./app', ...features.map((f) => `./${f}`)],
    message: 'core/ must not depend on app/ or on a feature.',
  },
  ...features.map((feature) => ({
    target: `./${feature}`,
    from: features.filter((other) => other !== feature).map((other) => `./${other}`),
    except: ['./index.ts'],
    message: `Import another feature only through its index.ts.`,
  })),
  ...features.map((feature) => ({
    target: ['./core', ...features.filter((other) => other !== feature).map((other) => `./${other}`)],
    from: `./${feature}/pages`,
    message: 'Pages are imported by app/ only.',
  })),
  ...features.map((feature) => ({
    target: [`./${feature}/*`, `./${feature}/!(pages)/**`],
    from: `./${feature}/pages`,
    message: 'Pages are imported by app/ only.',
  })),
];

export default tseslint.config(
  { ignores: ['node_modules', 'dist'] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks, 'import-x': importX },
    settings: {
      'import-x/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.jsx'] } },
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'import-x/no-restricted-paths': ['error', { basePath: import.meta.dirname, zones: boundaryZones }],
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      'no-restricted-syntax': [
        'error',
        {
          selector: "JSXAttribute[name.name='dangerouslySetInnerHTML']",
          message: 'Render service-supplied text as text; never inject HTML.',
        },
        {
          selector: "CallExpression[callee.property.name=/^(toSorted|toReversed|toSpliced|groupBy|withResolvers|fromAsync)$/]",
          message: 'Not available in the desktop shell (Chrome 102).',
        },
      ],
    },
  },
  {
    files: ['app/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        { patterns: [{ group: ['**/pages/*'], message: 'Load pages lazily with import().' }] },
      ],
    },
  },
  {
    files: ['*.config.{js,ts}', 'scripts/**/*.{js,ts,mjs}', 'core/config/settings.ts', 'core/config/build/**/*.{ts,mjs}'],
    languageOptions: { globals: { ...globals.node } },
  },
);
