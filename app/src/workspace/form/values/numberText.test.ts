import { describe, expect, it } from 'vitest';
import { displayNumber, parseTypedNumber } from './numberText';
import type { NumberFieldType } from './numberText';

describe('parsing typed numbers', () => {
  it.each<[string, NumberFieldType, number | '']>([
    ['1 234 567', 'montant', 1234567],
    ['1\u00a0234\u202f567', 'montant', 1234567],
    ['12,5', 'montant', 125],
    ['12.5', 'entier', 125],
    ['12,5', 'decimal', 12.5],
    // only the first comma is a decimal mark; later ones are dropped
    ['12,5,3', 'decimal', 12.53],
    ['1.2.3', 'decimal', ''],
    ['-5', 'montant', -5],
    ['-', 'montant', ''],
    ['.', 'decimal', ''],
    ['-.', 'decimal', ''],
    ['-,', 'decimal', ''],
    ['', 'entier', ''],
    ['abc', 'entier', ''],
    ['4a2', 'entier', 42],
    ['1-2', 'montant', ''],
    ['007', 'entier', 7],
    ['1e3', 'montant', 13],
  ])('%j in a %s field stores %j', (typed, type, stored) => {
    expect(parseTypedNumber(typed, type)).toBe(stored);
  });
});

describe('showing numbers outside the focus', () => {
  it.each<[unknown, NumberFieldType, string]>([
    [1234567, 'montant', '1 234 567'],
    [-1234567, 'entier', '-1 234 567'],
    [1234.99, 'montant', '1 234'],
    [-0.5, 'montant', '-0'],
    [0, 'entier', '0'],
    ['', 'montant', ''],
    [undefined, 'montant', ''],
    ['1 500', 'montant', '1 500'],
    ['2500,75', 'montant', '2 500'],
    ['n/a', 'montant', 'n/a'],
    [Number.NaN, 'entier', 'NaN'],
    [1234.5, 'decimal', '1 234,5'],
    [0.123456, 'decimal', '0,1235'],
    [-2.00001, 'decimal', '-2'],
    [-0.00001, 'decimal', '0'],
    [1e21, 'montant', '1 000 000 000 000 000 000 000'],
  ])('%j as %s shows %j', (value, type, shown) => {
    expect(displayNumber(value, type)).toBe(shown);
  });
});
