import { describe, expect, it } from 'vitest';
import { INTEGRATION_SETTINGS, isSecretKey, isStoredSecret } from './integrationSettings.js';

describe('integration settings', () => {
  it.each([
    [null, false],
    ['', false], // stored empty: the back end reports it missing, so it is not stored
    ['********', true],
  ])('a secret answered as %j counts as stored: %s', (answer, stored) => {
    expect(isStoredSecret(answer)).toBe(stored);
  });

  it('masks every setting but the sender address', () => {
    expect(INTEGRATION_SETTINGS.map(({ key }) => [key, isSecretKey(key)])).toEqual([
      ['smtp.email', false],
      ['smtp.app_password', true],
      ['hf.token', true],
      ['groq.key', true],
      ['stability.key', true],
      ['client.initial_password', true],
    ]);
  });
});
