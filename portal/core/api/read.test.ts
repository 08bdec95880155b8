import { describe, expect, it } from 'vitest';
import { bool, envelopeData, envelopeList, filledText, isRecord, jsonValue, list, num, present, text, textItems } from './read';

describe('reading loose answers', () => {
  it.each([
    [{ a: 'x' }, ['a'], 'x'],
    [{ a: 5 }, ['a'], '5'],
    [{ a: null, b: 'y' }, ['a', 'b'], 'y'],
    [{ a: {} }, ['a'], undefined],
    ['not an object', ['a'], undefined],
  ])('text %j %j', (record, names, expected) => {
    expect(text(record, ...names)).toBe(expected);
  });

  it('filledText skips blank texts', () => {
    expect(filledText({ a: '  ', b: 'z' }, 'a', 'b')).toBe('z');
  });

  it.each([
    [{ a: 3 }, 3],
    [{ a: '1,23,456.5' }, 123456.5],
    [{ a: '' }, undefined],
    [{ a: 'abc' }, undefined],
    [{ a: Number.NaN }, undefined],
    [{ a: Infinity }, undefined],
  ])('num %j', (record, expected) => {
    expect(num(record, 'a')).toBe(expected);
  });

  it.each([
    [true, true],
    ['Y', true],
    [0, false],
    ['N', false],
    ['maybe', undefined],
  ])('bool %j', (value, expected) => {
    expect(bool({ a: value }, 'a')).toBe(expected);
  });

  it.each([
    [[1, 2], [1, 2]],
    [{ items: [1] }, [1]],
    [{ data: { items: [2] } }, [2]],
    [{ data: [3] }, [3]],
    [{ data: { other: [4] } }, []],
    [null, []],
  ])('envelopeList %j', (answer, expected) => {
    expect(envelopeList(answer, 'items')).toEqual(expected);
  });

  it('envelopeData falls back to the answer', () => {
    expect(envelopeData({ data: { a: 1 } })).toEqual({ a: 1 });
    expect(envelopeData({ a: 2 })).toEqual({ a: 2 });
    expect(envelopeData(null)).toEqual({});
  });

  it('list and isRecord refuse look-alikes', () => {
    expect(list({ a: 'x' }, 'a')).toEqual([]);
    expect(isRecord([])).toBe(false);
  });

  it.each([
    [{ a: null, b: 0 }, 0],
    [{ a: '', b: 'x' }, ''],
    [{ a: false }, false],
    [{}, undefined],
  ])('present %j', (record, expected) => {
    expect(present(record, 'a', 'b')).toBe(expected);
  });

  it.each([
    ['{"a":1}', { a: 1 }],
    ['[1,"x"]', [1, 'x']],
    ['  ', undefined],
    ['not json', undefined],
    [{ already: 'parsed' }, { already: 'parsed' }],
    [null, undefined],
  ])('jsonValue %j', (value, expected) => {
    expect(jsonValue(value)).toEqual(expected);
  });

  it('textItems keeps the texts of a list, trimmed, and nothing else', () => {
    expect(textItems([' a ', 2, '', null, { x: 1 }])).toEqual(['a', '2']);
    expect(textItems('a')).toEqual([]);
  });
});
