export * from './clock';
export * from './dates';
export * from './status';
export * from './format';
export * from './card';
export * from './estimates';
