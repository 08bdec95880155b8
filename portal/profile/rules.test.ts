import { describe, expect, it } from 'vitest';
import { cleanNameInput, dobForService, dobFromService, emailError, nameError, readSavedProfile, saveFailure } from './rules';

describe('profile fields', () => {
  it('keeps the letters of a name typed with a digit, and says why', () => {
    expect(cleanNameInput('Priya9')).toEqual({ value: 'Priya', error: 'Name cannot contain numbers' });
    expect(cleanNameInput('Priya')).toEqual({ value: 'Priya', error: '' });
  });

  it.each([
    ['', ''],
    ['P', 'Name must be at least 2 characters long'],
    ['   ', 'Name cannot be only spaces'],
    [' P ', 'Name must be at least 2 characters long'],
    ['Priya Nair', ''],
  ])('the name %j gives %j', (name, error) => {
    expect(nameError(name)).toBe(error);
  });

  it.each([
    ['', ''],
    ['   ', ''],
    ['priya@example.in', ''],
    [' priya.n+ipo@mail.example.co ', ''],
    ['priya@example', 'Enter a valid email'],
    ['priya@@example.com', 'Enter a valid email'],
    ['priya@example.c', 'Enter a valid email'],
  ])('the e-mail %j gives %j', (email, error) => {
    expect(emailError(email)).toBe(error);
  });

  it.each([
    ['1990-05-12T00:00:00Z', '1990-05-12'],
    ['1990-05-12', '1990-05-12'],
    ['not a date', ''],
    [null, ''],
  ])('shows the date of birth %j as %j', (value, shown) => {
    expect(dobFromService(value)).toBe(shown);
  });

  it('sends the chosen date at midnight UTC, or null', () => {
    expect(dobForService('1990-05-12')).toBe('1990-05-12T00:00:00.000Z');
    expect(dobForService('')).toBeNull();
  });
});

describe('a failed save', () => {
  it.each([
    ['This email already exists in another account', true],
    ['Email is ALREADY in use', true],
    ['Duplicate key', true],
    ['Already done', false],
    ['Name is too long', false],
  ])('%j shows the claim text: %s', (text, claim) => {
    const shown = saveFailure(text, 'help@vellora.example');
    expect(shown.sticky).toBe(claim);
    expect(shown.text.includes('please email to help@vellora.example with necessary proofs')).toBe(claim);
  });

  it('falls back to the default text', () => {
    expect(saveFailure('', 'x@y.in').text).toBe('Failed to save profile. Please try again.');
  });
});

describe('the saved profile copy', () => {
  it('reads what was saved and ignores what does not parse', () => {
    localStorage.setItem('userProfile', JSON.stringify({ fullName: 'Priya', email: 'p@x.in', dob: '1990-01-01', isEmailVerified: true }));
    expect(readSavedProfile()).toEqual({ mobileNumber: '', fullName: 'Priya', email: 'p@x.in', dob: '1990-01-01', isEmailVerified: true });
    localStorage.setItem('userProfile', '{oops');
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...parts: unknown[]) => errors.push(parts[0]);
    try {
      expect(readSavedProfile()).toBeNull();
    } finally {
      console.error = original;
    }
    expect(errors).toEqual(['Error parsing saved profile data:']);
  });
});
